#pragma once
#include "discover/KnowledgeListViewController.h"

// The common asthma questions (the plain list).
class CommonQuestionsViewController : public KnowledgeListViewController {
    Q_OBJECT
public:
    explicit CommonQuestionsViewController(QObject* parent = nullptr) : KnowledgeListViewController(Kind::Questions, parent) {}
};
