#pragma once

#include <QString>

// Annotation links that lyrics-site pages carry: "[text](https://<lyrics site>/path)".

bool containsAnnotationLink(const QString &text);

// Every annotation link replaced by its text, without brackets or link.
QString withAnnotationLinksAsText(const QString &line);
