// One event filter of a kind for the whole application.
#pragma once

#include <QApplication>
#include <QPointer>

namespace rurez {

// Installs a `Filter` (a QObject constructed from its parent) on the running
// application once; later calls do nothing while that application lives.
template <typename Filter> void install_application_filter() {
    static QPointer<Filter> filter;
    if (filter == nullptr && qApp != nullptr) {
        filter = new Filter(qApp);
        qApp->installEventFilter(filter);
    }
}

} // namespace rurez
