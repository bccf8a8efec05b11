# Precompiled headers: the standard, Qt and QCoro headers nearly every file includes are parsed
# once for the layer libraries and once for the tests, instead of once per file. Only
# third-party headers belong here, so editing a project header never rebuilds everything.
# A header used by few files (nlohmann/json, widgets) stays out: loading it would cost every file more
# than parsing it costs the few that include it.
option(STAGEQUIRE_PRECOMPILED_HEADERS "Precompile the common third-party headers" ON)

set(STAGEQUIRE_PCH_HEADERS
  <algorithm> <array> <chrono> <coroutine> <exception> <functional> <map> <memory>
  <optional> <stdexcept> <string> <utility> <variant> <vector>
  <QByteArray> <QDateTime> <QHash> <QList> <QObject> <QPointer> <QSet> <QString>
  <QStringList> <QThreadPool> <QtConcurrent/QtConcurrentRun>
  <qcoro/qcorotask.h> <qcoro/qcorofuture.h>)
set(STAGEQUIRE_TEST_PCH_HEADERS ${STAGEQUIRE_PCH_HEADERS}
  <QCoreApplication> <QDir> <QFile> <QTemporaryDir> <gtest/gtest.h> <gmock/gmock.h>)

# Makes <target> build the precompiled <headers...> for the targets that reuse them.
function(stagequire_precompile target)
  if(STAGEQUIRE_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# Compiles <target> with the precompiled headers of <provider>. GCC only takes them when both
# compile with the same options (sanitizers, standard, PIC), which holds for every target here.
function(stagequire_reuse_precompiled target provider)
  if(STAGEQUIRE_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM ${provider})
  endif()
endfunction()
