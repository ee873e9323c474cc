#include "app/Kestrune.h"

void TKestrune::Menu_FileInfo_OnClick()
{
}
