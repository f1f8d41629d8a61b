#pragma once
// What the design form's source files share: its state and the texts more than one of them shows.
#include "templates/CheckDesign.h"

#include "core/TemplateRepository.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

class QTimer;

struct TfmCheckDesign::Private {
    QString kind;        // of the template shown
    QString variant;
    QString listKind;    // whose items fill the list
    int lastLoadedId = 0;
    QList<DictItem> items;
    QPointer<QWidget> current, previous;
    int clean = 0;
    bool messages = true;
    bool loading = false;
    bool suppress = false;
    bool listSync = false; // the item list is being brought in line by code
    bool closed = false;
    // A silent save made as the focus went to the save button: the button's own save reports it.
    bool savedForButton = false;
    int statusClicks = 0;
    int ticks = 0;
    bool nudgeRed = false;
    QPointer<QWidget> dragging;
    QSet<int> written;   // templates whose rows this session wrote
    QTimer* messageTimer = nullptr;
};

namespace CheckDesignShared {

inline const QString kNoCurrent = QStringLiteral("部分未启用项目，可以点击左侧列表中的数据项目选中！");
inline const QString kSaveFailed = QStringLiteral("保存设置失败！");

// A message box captioned "提示".
void informTip(const QString& text);

} // namespace CheckDesignShared
