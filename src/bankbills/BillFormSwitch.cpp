// The template switch: the template box and tab bar, loading a template's picture, size, tick items and
// layout onto the bill shown, and the form's caption.
#include "bankbills/BillCaption.h"
#include "bankbills/BillForm.h"

#include "core/AppCore.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "core/LayoutCache.h"
#include "core/Lookups.h"
#include "core/MainCommands.h"
#include "core/TemplateRepository.h"
#include "core/TemplatePicture.h"
#include "widgets/FormControls.h"
#include "widgets/Prompts.h"
#include "widgets/WrapRowLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTabBar>

bool TBillForm::setCurrentCheckType(const QString& variant)
{
    bool result = false;
    if (cbFirstTypeName->currentText() != variant) {
        for (int i = 0; i < cbFirstTypeName->count(); ++i) {
            if (cbFirstTypeName->itemText(i) == variant) {
                cbFirstTypeName->setCurrentIndex(i);
                result = true;
                break;
            }
        }
    }
    if (tbcCheckTypeName->tabText(tbcCheckTypeName->currentIndex()) == variant)
        return result;
    // Selecting a tab by code runs no tab handler.
    const QSignalBlocker block(tbcCheckTypeName);
    for (int i = 0; i < tbcCheckTypeName->count(); ++i)
        if (tbcCheckTypeName->tabText(i) == variant)
            tbcCheckTypeName->setCurrentIndex(i);
    return result;
}

void TBillForm::cbFirstTypeNameChange()
{
    // The bill shown now belongs to another template: it needs saving, and closing asks about it.
    FSaved = false;
    forgetSavedContent();
    try {
        FCheckTypeID = Lookups().loadCheckTypeIDByFirstAndLastName(m_kind.kind, cbFirstTypeName->currentText());
    } catch (const DbError& e) {
        inform(e.message());
        return;
    }
    initFormType();
    setFormCaption();
    AppCore::instance().currentTemplateId = FCheckTypeID;
    setCurrentCheckType(cbFirstTypeName->currentText());
}

void TBillForm::initFormType()
{
    // The layout of the template shown so far says which fields still hold only its initial values.
    std::unique_ptr<IniFile> previous = std::move(FCheckIni);
    FCheckIni = LayoutCache().OpenCheckInif(FCheckTypeID);
    setProperty("tag", FCheckTypeID);
    if (FCheckTypeID == FLoadedTypeID)
        return;
    loadParam(FCheckTypeID, cbFirstTypeName->currentText());
    loadCheckBoxsConfig();
    placeFields(FLoadedTypeID != 0 ? previous.get() : nullptr, FLoadedTypeID != 0);
    // A template's placement shows what it shows; a ticked hiding option still hides its fields.
    applyHideOptions();
    for (const char* name : {"zdDef1", "zdDef2", "zdYT"})
        if (auto* box = qobject_cast<QComboBox*>(field(QString::fromLatin1(name)))) {
            const QString text = box->currentText();
            box->clear();
            box->setEditText(text);
        }
    applyBoxRooms();
    templateLoaded();
    FLoadedTypeID = FCheckTypeID;
}

void TBillForm::reinitAfterDesign()
{
    FLoadedTypeID = -1;
    initFormType();
}

void TBillForm::loadParam(int id, const QString& variant)
{
    bgImage->move(0, 0);
    bgImage->show();
    std::optional<TemplateRecord> record;
    try {
        record = TemplateRepository().load(id);
    } catch (const std::exception&) {
        return;
    }
    if (!record)
        return;
    const int height = record->screenHeight.value, width = record->screenWidth.value;
    const QString checkBoxs = record->checkBoxs;
    loadCheckBox(checkBoxs);
    // The window is as large as the picture with the bars around it, as far as the document area allows;
    // the MDI frame adds its border.
    layOutPicture(width, height);
    fitToDocumentArea();
    // A picture name from the table is a bare file name in Image/; anything else shows no picture. It
    // shows from its top-left corner in the panel's size: only that part is read.
    const QString file = record->imgFile.isEmpty() ? m_kind.defaultPicture : record->imgFile;
    ShownPicture shown = templatePicture(TemplateRepository(), file, record->typeName);
    const QImage picture = shown.at(QSize(width, height), PictureFiles::Fit::Crop);
    bgImage->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
}

void TBillForm::layOutPicture(int width, int height)
{
    m_pictureSize = QSize(width, height);
    panelImgBg->setFixedSize(width, height);
    bgImage->setGeometry(0, 0, width, height);
    const int beside = optionBarWidth();
    if (beside > 0) {
        m_billRow->setDirection(QBoxLayout::LeftToRight);
        shortbar->setMinimumHeight(0);
        shortbar->setMaximumHeight(QWIDGETSIZE_MAX);
        shortbar->setFixedWidth(beside);
    } else {
        m_billRow->setDirection(QBoxLayout::TopToBottom);
        shortbar->setMinimumWidth(0);
        shortbar->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

void TBillForm::loadCheckBox(const QString& captions)
{
    QStringList pieces = trimText(captions).split(QLatin1Char(','));
    // Captions beyond the last tick item have none to show them: no box is made for them.
    if (pieces.size() > TemplateNames::kTickItems)
        pieces.resize(TemplateNames::kTickItems);
    FDefChecks.clear();
    for (int n = 0; n < pieces.size(); ++n) {
        const QString name = QStringLiteral("defCheck%1").arg(n);
        auto* box = qobject_cast<QCheckBox*>(FormControls::findControl(this, name));
        if (!box) {
            box = new QCheckBox(panelImgBg);
            box->setObjectName(upperAscii(name));
            hookEdits(box);
        }
        box->setText(pieces[n]);
        box->setToolTip(pieces[n]);
        box->setParent(panelImgBg);
        box->setStyleSheet(QStringLiteral("QCheckBox { background-color: #FFB9B9; }"));
        box->move(n * 20, n * 30);
        box->hide();
        FDefChecks << box;
    }
}

QString TBillForm::getItemCheckTitle() const
{
    QStringList ticked;
    for (QCheckBox* box : FDefChecks)
        if (box->isChecked())
            ticked << box->text();
    return ticked.join(QLatin1Char(','));
}

void TBillForm::setItemCheckTitle(const QString& text)
{
    if (text.isEmpty()) {
        for (QCheckBox* box : FDefChecks)
            box->setChecked(false);
        return;
    }
    const QStringList pieces = text.split(QLatin1Char(','));
    for (QCheckBox* box : FDefChecks)
        if (pieces.contains(box->text()))
            box->setChecked(true);
}

void TBillForm::tbcCheckTypeNameChange()
{
    inputJEXXExit();
    const QString tab = tbcCheckTypeName->tabText(tbcCheckTypeName->currentIndex());
    if (tab == kCommonTabsConfig) {
        MainCommands::run(QStringLiteral("nTempManage"), FCheckTypeID);
        setCurrentCheckType(cbFirstTypeName->currentText());
        return;
    }
    if (tab.isEmpty())
        return;
    if (setCurrentCheckType(tab))
        cbFirstTypeNameChange();
    else
        inform(QStringLiteral("模板(") + tab + QStringLiteral(")不存在或被重命名了，请关闭填单界面并重新填开,以刷新模板列表！"));
}

void TBillForm::setFormCaption(const QString& note)
{
    QString caption = m_kind.kind + QStringLiteral("(") + cbFirstTypeName->currentText() + QStringLiteral(")-ID=")
                      + QString::number(FCheckID);
    if (!note.isEmpty())
        caption += QStringLiteral("[") + note + QStringLiteral("]");
    setWindowTitle(caption);
}

void TBillForm::setFormCaption(const BillCaptionTexts& texts, const QString& note)
{
    const QString caption = billCaption(texts, cbFirstTypeName->currentText(), FCheckID, note);
    if (caption.isEmpty())
        TBillForm::setFormCaption(note);
    else
        setWindowTitle(caption);
}
