#pragma once
// A message for the user, or a yes/no question, as the core raises it (core/Notices.h); the prompt
// service shows it (showNotice).
#include <QString>

struct Notice {
    enum class Icon { None, Information, Critical };
    QString text;
    QString caption;
    Icon icon = Icon::None;
    // A yes/no question; otherwise a message with one OK button.
    bool question = false;
};

// Shows the notice as a message box through the prompt service; true when a question is answered yes.
bool showNotice(const Notice& notice);
