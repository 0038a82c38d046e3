/*
 * Stands in for the shared photo picker from construction to destruction, answering from values
 * the test sets. Both kinds of pick log the request first, then call back at once or through a
 * zero timer.
 */
#include "support/FakePhotoPicker.h"

#include <QTimer>

namespace testsupport {

FakePhotoPicker::FakePhotoPicker(std::optional<QImage> picture) : picture(std::move(picture)) {
    platform::PhotoPicker::setShared(this);
}

FakePhotoPicker::~FakePhotoPicker() {
    // A picker installed after this one stays in place.
    if (&platform::PhotoPicker::shared() == this) platform::PhotoPicker::setShared(nullptr);
}

bool FakePhotoPicker::isSourceTypeAvailable(SourceType type) const {
    return type == SourceType::PhotoLibrary || camera;
}

void FakePhotoPicker::pick(SourceType type, QWidget*, Completion done) {
    asked.push_back(type);
    // The request is already in `asked`, so opened() gives 1 for the first pick.
    const std::optional<QImage> answer = pictureOfPick ? std::optional<QImage>(pictureOfPick(opened())) : picture;
    if (answersLater)
        QTimer::singleShot(0, [done, answer] { done(answer); });
    else
        done(answer);
}

void FakePhotoPicker::pickFromLibrary(QWidget* parent, int limit, MultiCompletion done) {
    limits.push_back(limit);
    if (choice.empty()) return PhotoPicker::pickFromLibrary(parent, limit, std::move(done));
    asked.push_back(SourceType::PhotoLibrary);
    QList<QImage> answer;
    // With three pictures and a limit of 2, the first two are returned.
    for (const QImage& image : choice)
        if (answer.size() < limit) answer.append(image);
    if (answersLater)
        QTimer::singleShot(0, [done, answer] { done(answer); });
    else
        done(answer);
}

} // namespace testsupport
