#pragma once

#include <QString>

class QLabel;
class QWidget;

// Fly-over hints that a widget shows or keeps back, without losing their text.
void SetShowHint(QWidget *widget, bool show);
bool ShowHint(const QWidget *widget);

// The path as the label should show it: as it is when it fits the label's
// width, otherwise broken after "/" into label-wide lines.
QString PathForLabel(const QString &path, const QLabel *label);
