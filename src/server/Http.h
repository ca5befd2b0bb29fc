// Http.h: a request as the service's handlers see it and the answer they give, apart from the
// HTTP library.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace server {

struct HttpRequest {
    std::string method;  // "GET", "POST", ...
    std::string target;  // path and query, as sent
    std::string authorization;
    std::string body;
};

struct HttpResponse {
    int status = 200;
    std::string body;  // JSON
    std::vector<std::pair<std::string, std::string>> headers;
};

}  // namespace server
