#pragma once

#include <QString>

// The environments a build can be made for, in this order.
enum class Env { dev, stg, prod };

// The environment this build was compiled for.
Env compiledEnv();

// "dev", "stg" or "prod".
QString envName(Env env);
