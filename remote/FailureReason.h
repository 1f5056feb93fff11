#pragma once
// The short German reason that the remote check gives for a request without an HTTP answer,
// with the code of the library (or of the resolver) that says it, where there is one.

#include "platform/HttpProbe.h"

#include <string>

std::string FailureReason(const platform::HttpAnswer& answer);
