#pragma once
#include "discover/KnowledgeListViewController.h"

// The common questions found for a keyword.
class CommonQuestionListViewController : public KnowledgeListViewController {
    Q_OBJECT
public:
    explicit CommonQuestionListViewController(QObject* parent = nullptr) : KnowledgeListViewController(Kind::Questions, parent) {}
};
