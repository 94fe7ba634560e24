// The About box.
#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;

// The controls' object names are the form's: "Image1" (the program's icon), "Label1" (name and
// version), "Label4" (the motto), "Label3" (the web link) and "Button1" (Close).
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    // The address the link label opens; none is set, and the label is hidden while it is empty.
    void setLink(const QString& text, const QUrl& url);

private:
    // Opens the link's address on the desktop.
    void openLink();

    QLabel* m_linkLabel = nullptr;
    QUrl m_url;
};
