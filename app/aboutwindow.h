#pragma once

#include <QWidget>

class Host;

// "About Tavrel 2": title, version, what the program is for, and the system info button.
class AboutWindow : public QWidget
{
    Q_OBJECT
public:
    AboutWindow(Host &host, QWidget *parent = nullptr);

private:
    void startSystemInfo();

    Host &m_host;
};
