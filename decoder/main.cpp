// tavrel-decode: decodes and draws the pictures of the window and of tavrel-convert in a
// process of its own, under the limits they set, and sends the pixels back (see
// picture::decodeInChild()). A picture that takes too long or too much memory, or that
// crashes a decoder, takes only this process with it.
#include "picture/decodechild.h"

int main()
{
    return picture::serveDecodeRequests();
}
