/*
 * Hands a form's object name and size to AppCore for saving, and resizes the form to what AppCore
 * returns.
 */
#include "widgets/FormFace.h"

#include "core/AppCore.h"

#include <QWidget>

namespace {

bool keepsItsSize(const QWidget* form)
{
    // A null form counts too, so both callers skip it.
    return !form || form->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen);
}

} // namespace

void FormFaceSave(QWidget* form)
{
    if (!keepsItsSize(form))
        AppCore::instance().saveFormFace(form->objectName(), form->size());
}

void FormFaceLoad(QWidget* form)
{
    if (!keepsItsSize(form))
        form->resize(AppCore::instance().loadFormFace(form->objectName(), form->size()));
}
