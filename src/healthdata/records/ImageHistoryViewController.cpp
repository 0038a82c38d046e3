/*
 * Fills the shared record menu with the image kinds, each pairing an entry screen with a history
 * screen told apart by a type number.
 */
#include "healthdata/records/ImageHistoryViewController.h"

#include "healthdata/records/UserHealthImageAddViewController.h"
#include "healthdata/records/UserHealthImageViewController.h"

using recordmenu::plain;
using recordmenu::routed;
using recordmenu::withScence;
using recordmenu::withType;

// Laboratory material is the exception: its entry screen gets type 5 and its history type 0, while
// the other kinds use one number for both.
ImageHistoryViewController::ImageHistoryViewController(QObject* parent)
    : RecordMenuViewController(QStringLiteral("每日健康"), {
        {QStringLiteral("化验资料"), withType<UserHealthImageAddViewController>(5), withType<UserHealthImageViewController>(0)},
        {QStringLiteral("影相资料"), withType<UserHealthImageAddViewController>(1), withType<UserHealthImageViewController>(1)},
        {QStringLiteral("腔镜资料"), withType<UserHealthImageAddViewController>(2), withType<UserHealthImageViewController>(2)},
        {QStringLiteral("功能检查"), withType<UserHealthImageAddViewController>(3), withType<UserHealthImageViewController>(3)},
    }, parent) {}
