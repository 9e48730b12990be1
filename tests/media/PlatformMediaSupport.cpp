// The platform tests' helpers for real media and a local HTTP server, shared with these tests.
#include "../platform/HttpFileServerSupport.cpp"
#include "../platform/MediaFilesSupport.cpp"
