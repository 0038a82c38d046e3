// The yardstick of start-up cost: a bare Qt Widgets window of 375 x 667 with a four-tab bar,
// painted once and written to a PNG. bench/startup.sh compares the app's start against it. The tabs
// carry the app's own four titles, so both windows draw the same (Chinese) text with the same font.
//   bench_bare_window FILE
#include <QApplication>
#include <QLabel>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);

    QWidget window;
    window.resize(375, 667);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("首页")), 1, Qt::AlignCenter);
    auto* tabs = new QTabBar;
    for (const char* title : {"首页", "问医", "发现", "我的"})
        tabs->addTab(QString::fromUtf8(title));
    tabs->setExpanding(true);
    layout->addWidget(tabs);
    window.show();

    QTimer::singleShot(0, &window, [&window, file] {
        window.repaint();
        const int code = window.grab().toImage().save(file, "PNG") ? 0 : 1;
        QCoreApplication::exit(code);
    });
    return app.exec();
}
