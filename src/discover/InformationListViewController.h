#pragma once
#include "discover/KnowledgeListViewController.h"

// News items (for a keyword, or all).
class InformationListViewController : public KnowledgeListViewController {
    Q_OBJECT
public:
    explicit InformationListViewController(QObject* parent = nullptr) : KnowledgeListViewController(Kind::Information, parent) {}
};
