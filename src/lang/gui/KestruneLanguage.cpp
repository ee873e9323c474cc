#include "app/Kestrune.h"

void TKestrune::FillLanguageCombo()
{
}
void TKestrune::ApplyLanguage(const QString &)
{
}
void TKestrune::CB_SpracheOnChange()
{
}
