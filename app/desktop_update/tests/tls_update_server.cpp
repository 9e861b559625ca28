#include "tls_update_server.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <stdexcept>

namespace veltrakin::desktop_update::testing {
namespace {

QByteArray pemOf(int (*write)(BIO*, void*), void* object) {
    BIO* bio = BIO_new(BIO_s_mem());
    write(bio, object);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    QByteArray out(data, static_cast<qsizetype>(length));
    BIO_free(bio);
    return out;
}

// A self-signed certificate for 127.0.0.1 (IP SAN) and its key, as PEM.
std::pair<QByteArray, QByteArray> makeCertificate() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    X509_sign(cert, key, EVP_sha256());
    QByteArray certPem =
        pemOf([](BIO* b, void* c) { return PEM_write_bio_X509(b, static_cast<X509*>(c)); }, cert);
    QByteArray keyPem = pemOf(
        [](BIO* b, void* k) {
            return PEM_write_bio_PrivateKey(b, static_cast<EVP_PKEY*>(k), nullptr, nullptr, 0,
                                            nullptr, nullptr);
        },
        key);
    X509_free(cert);
    EVP_PKEY_free(key);
    return {certPem, keyPem};
}

const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        default:
            return "Status";
    }
}

}  // namespace

TlsUpdateServer::TlsUpdateServer() {
    // Loads the TLS backend before the first server socket needs it.
    if (!QSslSocket::supportsSsl()) {
        throw std::runtime_error("no TLS backend");
    }
    server_ = std::make_unique<QSslServer>();
    const auto [certPem, keyPem] = makeCertificate();
    authorities_ = QSslCertificate::fromData(certPem, QSsl::Pem);
    key_ = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(authorities_.first());
    tls.setPrivateKey(key_);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_->setSslConfiguration(tls);
    QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, server_.get(), [this] {
        while (server_->hasPendingConnections()) {
            serve(qobject_cast<QSslSocket*>(server_->nextPendingConnection()));
        }
    });
    if (!server_->listen(QHostAddress::LocalHost, 0)) {
        throw std::runtime_error("the test server cannot listen");
    }
}

TlsUpdateServer::~TlsUpdateServer() = default;

int TlsUpdateServer::port() const {
    return server_->serverPort();
}

QByteArray TlsUpdateServer::certificatePem() const {
    return authorities_.first().toPem();
}

void TlsUpdateServer::serve(QSslSocket* socket) {
    if (socket == nullptr) {
        return;
    }
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    auto onData = [this, socket, buffer] {
        buffer->append(socket->readAll());
        const auto end = buffer->indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        const QByteArray requestLine = buffer->left(buffer->indexOf("\r\n"));
        buffer->clear();
        ++requests_;
        const QList<QByteArray> parts = requestLine.split(' ');
        const std::string path = parts.size() > 1 ? parts[1].toStdString() : "/";
        auto it = routes_.find(path);
        Route r = it == routes_.end() ? Route{404, "missing"} : it->second;
        QByteArray head =
            "HTTP/1.1 " + QByteArray::number(r.status) + " " + reason(r.status) +
            "\r\nContent-Length: " +
            QByteArray::number(static_cast<qulonglong>(r.contentLength.value_or(r.body.size()))) +
            "\r\nConnection: close\r\n";
        if (!r.location.empty()) {
            head += "Location: " + QByteArray::fromStdString(r.location) + "\r\n";
        }
        head += "\r\n";
        socket->write(head);
        std::string body = r.body;
        if (r.cutAfter) {
            socket->write(QByteArray::fromStdString(body.substr(0, *r.cutAfter)));
            socket->flush();
            socket->disconnectFromHost();
            return;
        }
        if (r.stallAfter) {
            socket->write(QByteArray::fromStdString(body.substr(0, *r.stallAfter)));
            return;
        }
        socket->write(QByteArray::fromStdString(body));
        socket->disconnectFromHost();
    };
    QObject::connect(socket, &QSslSocket::readyRead, socket, onData);
    // The request may have come with the end of the handshake, before the
    // connection above.
    if (socket->bytesAvailable() > 0) {
        onData();
    }
}

}  // namespace veltrakin::desktop_update::testing
