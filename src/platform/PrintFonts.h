#pragma once
// Templates name Windows fonts; these are the installed fonts that stand in for them.
#include "platform/PrintCanvas.h"

#include <QFont>
#include <QString>
#include <QStringList>

// The Windows font names the print layer maps onto installed fonts.
QStringList windowsFontNames();
// The installed family that stands in for a Windows font name; empty for a name that is not mapped.
QString standInFamily(const QString& windowsName);
// Maps the Windows font names onto installed fonts; safe to call more than once.
void installFontSubstitutions();
// GDI's average character width of a Windows font, as a share of its em, where the stand-in's own
// metrics would differ; 0 when the stand-in's metrics serve.
double windowsAverageCharWidthEm(const QString& windowsName);
// A font at its size in the 宋体 stand-in alone, drawn as GDI draws text (no kerning, no glyph substitution),
// as the Windows program's windows are. One face then draws Latin and Chinese text, and no search for a
// fallback face runs.
QFont windowsScreenFont(const QFont& desktop);
// Bold as GDI makes it of 宋体, which has no bold face: the regular face thickened, so bold text needs no
// second face.
QFont windowsBold(QFont font);
// The Qt font that draws a template font: unkerned and unshaped, as GDI's TextOut draws.
QFont printQFont(const PrintFont& font);
// The average character width a printer reports for a template font at its resolution, in device pixels:
// half the em of a face with half-width Latin (as GDI reports 宋体), else the stand-in's own average.
int printerAverageCharWidth(const PrintFont& font, int dpi);
