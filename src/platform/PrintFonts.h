#pragma once
// Templates name Windows fonts; these are the installed fonts that stand in for them.
#include <QString>
#include <QStringList>

// The Windows font names the print layer maps onto installed fonts.
QStringList windowsFontNames();
// Maps the Windows font names onto installed fonts; safe to call more than once.
void installFontSubstitutions();
// GDI's average character width of a Windows font, as a share of its em, where the stand-in's own
// metrics would differ; 0 when the stand-in's metrics serve.
double windowsAverageCharWidthEm(const QString& windowsName);
