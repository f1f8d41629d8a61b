#pragma once
// The About box: borderless, on top, closes on a click or after 15 seconds.
#include <QDialog>

class QLabel;

class Tfm_About : public QDialog {
    Q_OBJECT
public:
    explicit Tfm_About(QWidget* parent = nullptr);
    QLabel* versionLabel() const { return m_version; }
    QLabel* contactLabel() const { return m_contact; }

protected:
    void mousePressEvent(QMouseEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_version = nullptr;
    QLabel* m_contact = nullptr;
};
