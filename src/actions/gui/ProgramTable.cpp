#include "app/Kestrune.h"

void TKestrune::SB_neu_einlesenOnClick()
{
}
void TKestrune::Insert_GridZeileOnClick()
{
}
void TKestrune::Delete_GridZeileOnClick()
{
}
void TKestrune::WriteProgramTable()
{
}
