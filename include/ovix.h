/* ovix.h -- the whole public interface of the ovix LP/MIP library. */

#ifndef OVIX_H
#define OVIX_H

#include "ovxnames.h"
#include "ovxlib.h"
#include "ovxdmp.h"
#include "ovxavl.h"
#include "ovxiet.h"
#include "ovxios.h"
#include "ovxluf.h"
#include "ovxinv.h"
#include "ovxspm.h"
#include "ovxlpx.h"
#include "ovxkkt.h"
#include "ovxlpp.h"
#include "ovxrpt.h"
#include "ovxmps.h"
#include "ovxmpl.h"
#include "ovxlpt.h"
#include "ovxbas.h"
#include "ovxspx.h"
#include "ovxtab.h"
#include "ovxmat.h"
#include "ovxchol.h"
#include "ovxipm.h"
#include "ovxmip.h"
#include "ovxtsp.h"
#include "ovxhbsm.h"

#endif
