#include "app/Kestrune.h"

void TKestrune::Datei_vergleichenOnClick()
{
}
void TKestrune::Menu_packen_OnClick()
{
}
