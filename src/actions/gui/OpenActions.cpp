#include "app/Kestrune.h"

bool TKestrune::CheckSelection()
{
    return false;
}
QString TKestrune::SelectedPath() const
{
    return {};
}
void TKestrune::PopupOnPopup()
{
}
void TKestrune::Menu_oeffnen_OnClick()
{
}
void TKestrune::Menu_oeffEditor_OnClick()
{
}
void TKestrune::Menu_oeffnErwEditor_OnClick()
{
}
void TKestrune::Menu_Einstellungen_OnClick()
{
}
void TKestrune::MultiColumnListOnDblClick()
{
}
void TKestrune::Menu_Ordner_OnClick()
{
}
void TKestrune::Menu_ECS_Fenster_OnClick()
{
}
void TKestrune::Menu_ShowTreeSizeOnClick()
{
}
void TKestrune::Menu_Attribut_aendern_OnClick(QObject *)
{
}
void TKestrune::Menu_Filename_kopierenOnClick()
{
}
void TKestrune::Menu_PfadFilename_kopierenOnClick()
{
}
