#pragma once
// The splash window: Image/Sys_boot.jpg stretched over 370 by 249 pixels until its 500 ms timer fires.
#include <QWidget>

class QTimer;

class Tfm_Boot : public QWidget {
    Q_OBJECT
public:
    explicit Tfm_Boot(const QString& runPath, QWidget* parent = nullptr);
    bool timerFired() const { return m_fired; }
    // Shows the window and processes events until the timer has fired.
    void showUntilTimer();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap m_picture;
    QTimer* m_timer = nullptr;
    bool m_fired = false;
};
