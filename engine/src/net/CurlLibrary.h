#pragma once
// libcurl, opened on the first transfer instead of linked into the program: a launch that sends no
// request no longer loads libcurl and the ~25 libraries behind it (TLS, Kerberos, LDAP, SSH, IDN).
// With the crypto library that MD5 took from before it was our own (net/Md5.cpp), that was 13 ms of
// every process start and 5.5 MB of mapped pages.
#include <curl/curl.h>

namespace engine {

struct CurlLibrary {
    CURL* (*easyInit)();
    CURLcode (*easySetopt)(CURL*, CURLoption, ...);
    CURLcode (*easyPerform)(CURL*);
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
    void (*easyCleanup)(CURL*);
    const char* (*easyStrerror)(CURLcode);

    // The library, loaded and globally initialised on the first call (from whichever thread makes
    // it; libcurl 7.84 and later initialise thread-safely, and the worker is its only user). Null
    // when it is not installed or lacks a function: logged once, and every request then fails.
    static const CurlLibrary* get();
    // The file opened; for the tests and the log.
    static const char* soname();
};

}  // namespace engine
