#include "app/Kestrune.h"

void TKestrune::Button_suchen_OnClick()
{
}
void TKestrune::Button_abbrechen_OnClick()
{
}
void TKestrune::TimerOnTimer()
{
}
void TKestrune::LockControls()
{
}
void TKestrune::UnlockControls()
{
}
