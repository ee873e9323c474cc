#include "app/Kestrune.h"

void TKestrune::ProcessCommandLine()
{
}
