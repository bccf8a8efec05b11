#pragma once

#include <QString>

enum class CommentStyle { plain, italic, box };

// "CommentStyle." followed by the name.
QString toString(CommentStyle style);
