// The About box.
#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;
class QPushButton;

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    // The address the link label opens; none is set, and the label is hidden while it is empty.
    void setLink(const QString& text, const QUrl& url);
    void Label3Click();

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* Button1 = nullptr;

private:
    void FormCreate();
    QUrl m_url;
};
