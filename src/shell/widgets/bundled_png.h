#pragma once

#include <QPixmap>
#include <QString>

// A PNG from the application's resources, read by the built-in PNG reader. An image read by its
// name alone first asks every image plugin whether it reads that type, which loads them all: a
// dozen libraries, about 8 ms of a start. A null pixmap when the resource is missing.
QPixmap bundledPng(const QString &resourcePath);
