#pragma once
// The picture viewer "棠鹭图示": one picture that fills the window; a click or double-click closes it.
// Template pictures and the help pictures of the settings forms are shown here.
#include "platform/PictureFiles.h"

#include <QDialog>

class QLabel;

class TfrmImageShow : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImageShow(QWidget* parent = nullptr);
    ~TfrmImageShow() override;

    // The one viewer, created when missing; instance() only looks.
    static TfrmImageShow* create();
    static TfrmImageShow* instance();

    // The picture of a template by its full name; the caption names the template. False when nothing shows
    // (the error was shown).
    bool loadPictureByFullName(const QString& fullName);
    // A picture file in Image/ of the run folder (letter case ignored); a missing one shows an error.
    bool loadPicture(const QString& fileName);
    // Shows a help picture without waiting, the viewer and its picture sized to size.
    static void showHelpPicture(const QString& fileName, QSize size);
    // Shows a picture that is no file of Image/ (a package's) without waiting, its area sized to size; a
    // picture that cannot be read shows an error instead.
    static void showPicture(const ShownPicture& picture, QSize size);

    QLabel* Image1 = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the picture at the viewer's size; false when it cannot be read (the error was shown).
    bool take(const ShownPicture& picture);
    void fit();
    QSize pictureArea() const;
    // Read again at each size the window takes, never larger.
    ShownPicture m_picture;
};
