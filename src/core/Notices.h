#pragma once
// What the core has to tell the user, or ask with yes or no. The core shows nothing itself: the window
// layer installs the handler that puts a notice in front of the user (a message box through the prompt
// service) and answers a question.
#include "platform/Notice.h"

#include <QString>

#include <functional>

namespace Notices {

// The handler answers true for yes; without one nothing is shown and every question is answered no.
using Handler = std::function<bool(const Notice&)>;
void setHandler(Handler handler);

bool tell(const Notice& notice);
inline void tell(const QString& text, const QString& caption = QString(), Notice::Icon icon = Notice::Icon::None)
{
    tell(Notice{text, caption, icon, false});
}
inline bool ask(const QString& text, const QString& caption, Notice::Icon icon = Notice::Icon::Information)
{
    return tell(Notice{text, caption, icon, true});
}

} // namespace Notices
