// The technical-support request: a mail to the maker's support, made from a text template and
// handed to the mail helper.
#pragma once

#include "pal/visibility.h"

DV_EXPORTS_BEGIN

// 1 when the mail program was started, 0 when the template could not be opened or the mail
// program could not be started (the person is told either way). The message goes to the mail
// program's standard input; a mail program that ends without reading it does not hold the
// program up.
int SendSupportRequest();

DV_EXPORTS_END
