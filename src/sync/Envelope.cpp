#include "sync/Envelope.h"

#include "sync/FieldEncoding.h"

namespace orvex::sync {

RequestFields SetRequestFields(const QString& c, const QString& a, const QString& p) {
    return RequestFields{encodeField(c), encodeField(a), encodeField(p)};
}

QString credentialText(const app::Credentials& credentials) {
    return credentials.kodf + QLatin1Char('|') + credentials.login + QLatin1Char('|') + credentials.orvexkey;
}

platform::HttpRequest buildRequest(const app::MonitorState& state, const RequestFields& fields) {
    QString base = state.settings.server_url;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    platform::HttpRequest request;
    request.url = (base + kEndpointPath).toUtf8();
    request.headers = {
        {"Accept", kAcceptHeader},
        {"Accept-Charset", kAcceptCharsetHeader},
        {"Content-Type", kContentTypeHeader},
    };
    request.body = formBody(fields.c, fields.a, fields.p);
    request.connectTimeoutMs = state.schedule.RestTimeoutMs;
    request.readTimeoutMs = state.schedule.RestTimeoutMs;
    request.caFile = state.settings.ca_file;
    return request;
}

} // namespace orvex::sync
