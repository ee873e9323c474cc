#include "app/Kestrune.h"

void TKestrune::DirectoryListBoxOnChange()
{
}
void TKestrune::DriveComboBoxOnChange()
{
}
void TKestrune::UpdateDriveCheckBoxes(int)
{
}
void TKestrune::CB_alle_LWOnClick()
{
}
void TKestrune::Button_refreshOnClick()
{
}
