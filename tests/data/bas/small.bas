NAME          small
 XU C0000002  cap
 XL exactly8  R0000003
 UL x
ENDATA
