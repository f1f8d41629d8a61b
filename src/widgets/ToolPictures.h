#pragma once
// The main toolbar's pictures, drawn here at the toolbar's one size (24 px): the style's standard icons
// decode every size they carry at start, which the toolbar never shows.
#include <QIcon>

enum class ToolPicture { NewBill, OwnCompany, Partners, Dictionary, Templates, Printer, Import, FirstUse, Exit };

namespace ToolPictures {

constexpr int kSize = 24;
// One pixmap of kSize device-independent pixels, drawn sharp for the given device pixel ratio.
QIcon icon(ToolPicture picture, qreal devicePixelRatio = 1.0);

} // namespace ToolPictures
