/*
 * Gathers pictures of one image at different sizes into a single icon.
 */
#include "ResourceIcon.h"

QIcon ResourceIcon(const std::vector<std::string>& pictures) {
    QIcon icon;
    for (const std::string& picture : pictures)
        icon.addFile(QStringLiteral(":/vexa/") + QString::fromStdString(picture));
    return icon;
}
