#include "remote/FailureReason.h"

#include <netdb.h>

namespace {

using platform::HttpFailure;
using platform::TlsCause;

// " (libcurl 56)", " (getaddrinfo -2)"; nothing for a limit of the probe's own.
std::string CodeOf(const platform::HttpAnswer& a)
{
    if (a.nCode > 0)
        return " (libcurl " + std::to_string(a.nCode) + ")";
    if (a.nCode < 0)
        return " (getaddrinfo " + std::to_string(a.nCode) + ")";
    return {};
}

std::string NameFailure(int nCode)
{
    switch (nCode) {
    case EAI_AGAIN:
        return "Namensdienst antwortet nicht";
    case EAI_FAIL:
        return "Namensdienst gescheitert";
    default:
        return "Name nicht gefunden";
    }
}

std::string TlsFailure(const platform::HttpAnswer& a)
{
    switch (a.tlsCause) {
    case TlsCause::Handshake:
        return "TLS: Aushandlung gescheitert";
    case TlsCause::Untrusted:
        return "TLS: Zertifikat nicht vertrauenswürdig";
    case TlsCause::Expired:
        return "TLS: Zertifikat abgelaufen";
    case TlsCause::NotYetValid:
        return "TLS: Zertifikat noch nicht gültig";
    case TlsCause::NameMismatch:
        return "TLS: Zertifikat gilt nicht für diesen Namen";
    case TlsCause::Unknown:
        break;
    }
    return "TLS: " + a.sDetail;
}

} // namespace

std::string FailureReason(const platform::HttpAnswer& a)
{
    switch (a.failure) {
    case HttpFailure::BadUrl:
        return "URL nicht abfragbar: " + a.sDetail;
    case HttpFailure::Resolve:
        return NameFailure(a.nCode) + CodeOf(a);
    case HttpFailure::Connect:
        return "keine Verbindung" + CodeOf(a);
    case HttpFailure::Refused:
        return "Verbindung abgelehnt" + CodeOf(a);
    case HttpFailure::Tls:
        return TlsFailure(a) + CodeOf(a);
    case HttpFailure::Timeout:
        return "Zeitüberschreitung" + CodeOf(a);
    case HttpFailure::Reset:
        return "Verbindung abgebrochen" + CodeOf(a);
    case HttpFailure::HeadersTooLarge:
        return "Kopfzeilen der Antwort zu groß" + CodeOf(a);
    case HttpFailure::BodyCut:
        return "Antwort unvollständig, Verbindung vor dem Ende geschlossen" + CodeOf(a);
    case HttpFailure::Other:
    case HttpFailure::None:
        break;
    }
    return a.sDetail + CodeOf(a);
}
