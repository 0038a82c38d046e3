#pragma once
// The knowledge pages other features open: the Discover tab's screen, a web page, a disease's
// encyclopedia entry, the disease grid and the question and news lists.
#include "core/model/KnowledgeModels.h"
#include "core/model/SharePage.h"
#include "core/route/Routes.h"

#include <QList>
#include <QString>
#include <optional>

// The Discover tab's screen.
struct KnowledgeRoute {};

// A page in the web page screen. Whatever allowsBridge says, the screen gives its script bridge
// to the platform's own pages only; a caller that opens an outside address may turn it off.
struct WebPageRoute {
    QString url{};
    QString title{};            // the navigation title; the page's own while empty
    bool allowsBridge = true;
    bool stopCache = false;     // loads the page afresh, past the cache
    std::optional<SharePage> shareModel{};   // with one, the screen shows a share button
    // Something outside the app (an app link, a scanned code, a push) opened the page: what the page
    // asks to store waits for the user's confirmation.
    bool openedFromOutside = false;
};

// A disease's encyclopedia entry.
struct DiseaseDetailRoute {
    QString sickId{};
    QString title{};
};

// The disease grid: a button per disease. In consultation mode (diseaseConsult) a tap opens the
// doctor search for the disease in diseaseType's age group; otherwise the disease's encyclopedia
// entry.
struct SelectDiseaseRoute {
    QList<SelectDiseaseModel> diseases{};
    bool diseaseConsult = false;
    qint64 diseaseType = -1;
};

// The common questions of asthma.
struct CommonQuestionsRoute {};

// The questions, or the news, found for a search word (all of them for an empty word).
struct CommonQuestionListRoute {
    QString keyword{};
};
struct InformationListRoute {
    QString keyword{};
};
