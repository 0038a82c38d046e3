/*
 * Declares the screen with the coin rules, which needs nothing but an optional parent and sets
 * itself up in viewDidLoad.
 */
#pragma once
// The coin rules.

#include "core/model/PayModels.h"
#include "ui/app/KQSessionObservers.h"
#include "ui/lists/CommonTableViewController.h"
#include "ui/lists/PagedList.h"

#include <QList>

class CoinsExplainViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit CoinsExplainViewController(QObject* parent = nullptr);
    void viewDidLoad() override;
};
