#pragma once
#include "healthdata/records/RecordMenuViewController.h"

// The image kinds: laboratory tests, imaging, endoscopy and function tests.
class ImageHistoryViewController : public RecordMenuViewController {
    Q_OBJECT
public:
    explicit ImageHistoryViewController(QObject* parent = nullptr);
};
