// Design mode's bill picture: the panel it shows in, the form's size around it, and the picture read at
// the panel's size.
#include "templates/CheckDesign.h"

#include "core/Errors.h"
#include "core/TemplatePicture.h"
#include "core/TemplateRepository.h"
#include "platform/Services.h"
#include "widgets/ScreenFit.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>

#include <algorithm>

void TfmCheckDesign::loadParam()
{
    try {
        TemplateRepository repo;
        const auto record = repo.load(FCheckTypeID);
        if (!record)
            return;
        const int width = record->screenWidth.value, height = record->screenHeight.value;
        fitToPicture(width, height);
        // As on the bill form: shown from its top-left corner in the panel's size, only that part read.
        ShownPicture shown = templatePicture(repo, record->pictureFile(), record->typeName);
        const QImage picture = shown.at(QSize(width, height), PictureFiles::Fit::Crop);
        bgImage->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
        bgImage->lower();
        // A missing picture shows none, as on the bill form; one that is there and refused says why.
        if (picture.isNull() && !shown.isNull())
            setMessage(shown.problem());
    } catch (const DbError&) {
    }
}

void TfmCheckDesign::fitToPicture(int w, int h)
{
    panelImgBg->setFixedSize(w, h);
    bgImage->setGeometry(0, 0, w, h);
    // A picture narrower than the pages' widest row must not cut the editors off.
    const int pages = pageControl->minimumSizeHint().width();
    const int right = std::max(w + 10, pages);
    panelRight->setMinimumWidth(pages);
    panelRight->setMaximumWidth(right);
    panelList->setFixedWidth(120);
    panelList->setMaximumHeight(pageControl->height() + h);
    // The whole picture where the screen has room for it; on a smaller screen the form is as large as the
    // screen allows, frame included, and the picture scrolls inside it.
    const QSize whole(right - 10 + panelList->width() + Splitter1->handleWidth() + 20,
                      h + pageControl->height() + StatusBar1->height() + panelTop->height() + 30);
    const QRect area = availableScreenArea().adjusted(ScreenFit::kFrameSide, 0, -ScreenFit::kFrameSide, -ScreenFit::kFrameSide);
    setMaximumSize(whole);
    resize(ScreenFit::fitInside(QRect(area.topLeft(), whole), area).size());
}
