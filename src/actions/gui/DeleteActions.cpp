#include "app/Kestrune.h"

void TKestrune::Menu_loeschen_OnClick(QObject *)
{
}
void TKestrune::Menu_alle_kopieren_OnClick()
{
}
void TKestrune::Menu_alle_verschieben_OnClick()
{
}
void TKestrune::Menu_alle_loeschen_OnClick()
{
}
void TKestrune::Menu_Vernichten_OnClick()
{
}
