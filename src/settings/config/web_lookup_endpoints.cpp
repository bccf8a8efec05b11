#include "settings/config/web_lookup_endpoints.h"

#include "config/build_config.h"

WebLookupEndpoints WebLookupEndpoints::compiled()
{
    return {QUrl(QStringLiteral(STAGEQUIRE_WEB_SEARCH_HOST)), QUrl(QStringLiteral(STAGEQUIRE_VIDEO_SEARCH_HOST)),
            QUrl(QStringLiteral(STAGEQUIRE_CHORDPRO_GUIDE))};
}
