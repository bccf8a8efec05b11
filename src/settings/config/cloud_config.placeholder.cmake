# Cloud configuration of the staging and production builds. The repository holds placeholders
# only: pass a private copy with the real values as -DSTAGEQUIRE_CLOUD_CONFIG=/path/to/file.cmake.
# A production build that still holds these placeholders refuses to start. The Google client is
# the desktop (installed-application) OAuth client of Google sign-in. The web host is the
# product site's host name that join links name.
set(STAGEQUIRE_STG_API_KEY "")
set(STAGEQUIRE_STG_WEB_APP_ID "1:0:web:stg")
set(STAGEQUIRE_STG_IOS_APP_ID "1:0:ios:stg")
set(STAGEQUIRE_STG_ANDROID_APP_ID "1:0:android:stg")
set(STAGEQUIRE_STG_API_BASE_URL "")
set(STAGEQUIRE_STG_GOOGLE_CLIENT_ID "google-client-id:stg")
set(STAGEQUIRE_STG_GOOGLE_CLIENT_SECRET "google-client-secret:stg")
set(STAGEQUIRE_STG_WEB_HOST "stagequire.example")
set(STAGEQUIRE_PROD_API_KEY "neotl-lgku-wbl-wfd")
set(STAGEQUIRE_PROD_WEB_APP_ID "1:0:web:prod")
set(STAGEQUIRE_PROD_IOS_APP_ID "1:0:ios:prod")
set(STAGEQUIRE_PROD_ANDROID_APP_ID "1:0:android:prod")
set(STAGEQUIRE_PROD_API_BASE_URL "")
set(STAGEQUIRE_PROD_GOOGLE_CLIENT_ID "google-client-id:prod")
set(STAGEQUIRE_PROD_GOOGLE_CLIENT_SECRET "google-client-secret:prod")
set(STAGEQUIRE_PROD_WEB_HOST "web-host.prod.invalid")
