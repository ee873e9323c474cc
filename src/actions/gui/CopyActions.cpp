#include "app/Kestrune.h"

void TKestrune::Ordner_oeffnen_OnClick()
{
}
void TKestrune::neuer_Ordner_OnClick()
{
}
void TKestrune::Menu_kopieren_OnClick()
{
}
void TKestrune::Menu_umbenennen_OnClick()
{
}
