// Saving the current item's print details, from the save button, the editors, or directly.
#include "templates/CheckDesign.h"
#include "templates/CheckDesignPrivate.h"

#include "core/Errors.h"
#include "core/Functions.h"
#include "core/TemplateRepository.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "templates/DesignNumberEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;
using CheckDesignShared::informTip;
using CheckDesignShared::kNoCurrent;
using CheckDesignShared::kSaveFailed;

void CheckDesignShared::informTip(const QString& text)
{
    prompts().messageBox(text, u"提示"_s, PromptIcon::Information, QMessageBox::Ok, QMessageBox::Ok);
}

void TfmCheckDesign::silentSave()
{
    d->messages = false;
    btSaveCheckClick(true);
    d->messages = true;
}

void TfmCheckDesign::btSaveCheckClick(bool fromControl)
{
    // A save called directly (a click on the picture, a drop) brings up no box between the user's clicks:
    // what it has to say goes to the message label, and an unchanged item says nothing.
    const auto failed = [&](const QString& text) {
        if (fromControl)
            informTip(text);
        else
            setMessage(text);
    };
    if (!d->current) {
        if (d->messages && fromControl) {
            lbMessage->hide();
            informTip(kNoCurrent);
        } else {
            setMessage(kNoCurrent);
        }
        return;
    }
    TemplateRepository::DesignItemValues v;
    bool numbers = true;
    auto take = [&numbers](DesignNumberEdit* e) {
        const auto value = e->saveValue();
        numbers = numbers && value.has_value();
        return value.value_or(QVariant());
    };
    v.ctlX = take(ctlX);
    v.ctlY = take(ctlY);
    v.ctlLH = take(ctlLH);
    v.srcX = take(SrcX);
    v.srcY = take(SrcY);
    v.srcW = take(SrcW);
    v.srcH = take(SrcH);
    v.fontSize = take(CtlFontSize);
    v.insertBreakFontSize = take(CtlBreakFontSize);
    if (ckWordBreak->isChecked()) {
        v.breakFontSize = v.insertBreakFontSize;
        const auto wrap = WrapNum->saveValue();
        numbers = numbers && wrap.has_value();
        v.breakNum = wrap ? wrap->toString() : QString();
    } else {
        v.breakFontSize = u"0"_s;
        v.breakNum = QString();
    }
    if (ckFitPrint->isChecked()) {
        const auto fit = FitParam->saveValue();
        numbers = numbers && fit.has_value();
        v.fitParam = fit ? fit->toString() : QString();
    } else {
        v.fitParam = QString();
    }
    if (!numbers) {
        // A text that is no number never reaches a numeric column; the row keeps its values.
        failed(kSaveFailed);
        return;
    }
    v.bold = ckBold->isChecked() ? u"1"_s : u"0"_s;
    v.italic = ckItalic->isChecked() ? u"1"_s : u"0"_s;
    v.underLine = ckUnderLine->isChecked() ? u"1"_s : u"0"_s;
    const QString face = CtlFontName->currentText();
    v.fontName = trimText(face).isEmpty() ? TemplateNames::kDefaultFont : face;
    v.needShow = v.needPrint = ckHidden->isChecked() ? u"0"_s : u"1"_s;
    v.initValue = trimText(edtDefaultVal->text());
    v.ctlCName = listCtlLabel->currentItem() ? listCtlLabel->currentItem()->text() : QString();

    TemplateRepository::DesignSave result;
    try {
        result = TemplateRepository().saveDesignItem(FCheckTypeID, leName->text(), v);
    } catch (const DbError&) {
        failed(kSaveFailed);
        return;
    }
    if (result == TemplateRepository::DesignSave::Inserted && !d->current->isHidden())
        d->current->raise();
    // Leaving an editor for the save button saves silently first, and the click then finds nothing new:
    // the one click says once what was written.
    const bool toButton = fromControl && !d->messages && QApplication::focusWidget() == btSaveCheck;
    const bool wrote = result != TemplateRepository::DesignSave::Nothing;
    if (d->messages && fromControl) {
        const bool told = wrote || (d->savedForButton && QApplication::focusWidget() == btSaveCheck);
        d->savedForButton = false;
        if (wrote)
            d->written.insert(FCheckTypeID);
        if (wrote)
            d->clean = 1;
        informTip(u"' "_s + getCtrName() + (told ? u"' 打印细节修改成功！"_s : u"' 打印细节没有变动！"_s));
        return;
    }
    if (!wrote)
        return;
    d->written.insert(FCheckTypeID);
    if (toButton)
        d->savedForButton = true;
    else if (fromControl)
        setWindowTitle(u"' "_s + getCtrName() + u"' 打印细节修改成功！"_s);
    d->clean = 1;
}
