#pragma once
// The things a test must be able to replace: prompts, launcher, screen, clock, printers, web host.
#include <QDateTime>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class PromptService;
class Launcher;

struct Services {
    std::shared_ptr<PromptService> prompt;
    std::shared_ptr<Launcher> launcher;
    // The screen's size in pixels; the primary screen when unset.
    std::function<QSize()> screenSize;
    // "Now"; the system clock when unset.
    std::function<QDateTime()> now;
    // Installed printer queues (the built-in PDF printer is added by the printer layer); CUPS when unset.
    std::function<QStringList()> printerQueues;
    // The system's default printer queue; CUPS when unset.
    std::function<QString()> defaultPrinterQueue;
};

// The services in force; the real ones unless a test installed its own.
Services& services();
// Replaces the services (tests); unset members fall back to the real ones.
void installServices(const Services& s);

PromptService& prompts();
Launcher& launcher();
QSize screenSize();
// The part of the screen windows may take (without the desktop's panels); the whole test screen in tests.
QRect availableScreenArea();
QDateTime currentDateTime();
QDate today();
