#include "app/Kestrune.h"

void TKestrune::CB_Extended_MenuOnClick()
{
}
void TKestrune::CreateDesktopEntry()
{
}
void TKestrune::RemoveDesktopEntry()
{
}
void TKestrune::SpeedButton1OnClick()
{
}
void TKestrune::SpeedButton2OnClick()
{
}
void TKestrune::InfoTexts()
{
}
