#pragma once
// Function types of the table's OpenGL entries for which the system's GL headers name no pointer
// type: the 1.2 imaging and 1.3 multitexture entries that gl.h declares only as functions (their
// type is taken from that declaration), and the Windows swap-hint entry, which no header carries.
#include <GL/gl.h>
#include <GL/glext.h>

using PFNGLCOLORTABLEPROC = decltype(&::glColorTable);
using PFNGLCOLORTABLEPARAMETERFVPROC = decltype(&::glColorTableParameterfv);
using PFNGLCOLORTABLEPARAMETERIVPROC = decltype(&::glColorTableParameteriv);
using PFNGLCOPYCOLORTABLEPROC = decltype(&::glCopyColorTable);
using PFNGLGETCOLORTABLEPROC = decltype(&::glGetColorTable);
using PFNGLGETCOLORTABLEPARAMETERFVPROC = decltype(&::glGetColorTableParameterfv);
using PFNGLGETCOLORTABLEPARAMETERIVPROC = decltype(&::glGetColorTableParameteriv);
using PFNGLCOLORSUBTABLEPROC = decltype(&::glColorSubTable);
using PFNGLCOPYCOLORSUBTABLEPROC = decltype(&::glCopyColorSubTable);
using PFNGLCONVOLUTIONFILTER1DPROC = decltype(&::glConvolutionFilter1D);
using PFNGLCONVOLUTIONFILTER2DPROC = decltype(&::glConvolutionFilter2D);
using PFNGLCONVOLUTIONPARAMETERFPROC = decltype(&::glConvolutionParameterf);
using PFNGLCONVOLUTIONPARAMETERFVPROC = decltype(&::glConvolutionParameterfv);
using PFNGLCONVOLUTIONPARAMETERIPROC = decltype(&::glConvolutionParameteri);
using PFNGLCONVOLUTIONPARAMETERIVPROC = decltype(&::glConvolutionParameteriv);
using PFNGLCOPYCONVOLUTIONFILTER1DPROC = decltype(&::glCopyConvolutionFilter1D);
using PFNGLCOPYCONVOLUTIONFILTER2DPROC = decltype(&::glCopyConvolutionFilter2D);
using PFNGLGETCONVOLUTIONFILTERPROC = decltype(&::glGetConvolutionFilter);
using PFNGLGETCONVOLUTIONPARAMETERFVPROC = decltype(&::glGetConvolutionParameterfv);
using PFNGLGETCONVOLUTIONPARAMETERIVPROC = decltype(&::glGetConvolutionParameteriv);
using PFNGLGETSEPARABLEFILTERPROC = decltype(&::glGetSeparableFilter);
using PFNGLSEPARABLEFILTER2DPROC = decltype(&::glSeparableFilter2D);
using PFNGLGETHISTOGRAMPROC = decltype(&::glGetHistogram);
using PFNGLGETHISTOGRAMPARAMETERFVPROC = decltype(&::glGetHistogramParameterfv);
using PFNGLGETHISTOGRAMPARAMETERIVPROC = decltype(&::glGetHistogramParameteriv);
using PFNGLGETMINMAXPROC = decltype(&::glGetMinmax);
using PFNGLGETMINMAXPARAMETERFVPROC = decltype(&::glGetMinmaxParameterfv);
using PFNGLGETMINMAXPARAMETERIVPROC = decltype(&::glGetMinmaxParameteriv);
using PFNGLHISTOGRAMPROC = decltype(&::glHistogram);
using PFNGLMINMAXPROC = decltype(&::glMinmax);
using PFNGLRESETHISTOGRAMPROC = decltype(&::glResetHistogram);
using PFNGLRESETMINMAXPROC = decltype(&::glResetMinmax);
using PFNGLCLIENTACTIVETEXTUREPROC = decltype(&::glClientActiveTexture);
using PFNGLMULTITEXCOORD1DPROC = decltype(&::glMultiTexCoord1d);
using PFNGLMULTITEXCOORD1DVPROC = decltype(&::glMultiTexCoord1dv);
using PFNGLMULTITEXCOORD1FPROC = decltype(&::glMultiTexCoord1f);
using PFNGLMULTITEXCOORD1FVPROC = decltype(&::glMultiTexCoord1fv);
using PFNGLMULTITEXCOORD1IPROC = decltype(&::glMultiTexCoord1i);
using PFNGLMULTITEXCOORD1IVPROC = decltype(&::glMultiTexCoord1iv);
using PFNGLMULTITEXCOORD1SPROC = decltype(&::glMultiTexCoord1s);
using PFNGLMULTITEXCOORD1SVPROC = decltype(&::glMultiTexCoord1sv);
using PFNGLMULTITEXCOORD2DPROC = decltype(&::glMultiTexCoord2d);
using PFNGLMULTITEXCOORD2DVPROC = decltype(&::glMultiTexCoord2dv);
using PFNGLMULTITEXCOORD2FPROC = decltype(&::glMultiTexCoord2f);
using PFNGLMULTITEXCOORD2FVPROC = decltype(&::glMultiTexCoord2fv);
using PFNGLMULTITEXCOORD2IPROC = decltype(&::glMultiTexCoord2i);
using PFNGLMULTITEXCOORD2IVPROC = decltype(&::glMultiTexCoord2iv);
using PFNGLMULTITEXCOORD2SPROC = decltype(&::glMultiTexCoord2s);
using PFNGLMULTITEXCOORD2SVPROC = decltype(&::glMultiTexCoord2sv);
using PFNGLMULTITEXCOORD3DPROC = decltype(&::glMultiTexCoord3d);
using PFNGLMULTITEXCOORD3DVPROC = decltype(&::glMultiTexCoord3dv);
using PFNGLMULTITEXCOORD3FPROC = decltype(&::glMultiTexCoord3f);
using PFNGLMULTITEXCOORD3FVPROC = decltype(&::glMultiTexCoord3fv);
using PFNGLMULTITEXCOORD3IPROC = decltype(&::glMultiTexCoord3i);
using PFNGLMULTITEXCOORD3IVPROC = decltype(&::glMultiTexCoord3iv);
using PFNGLMULTITEXCOORD3SPROC = decltype(&::glMultiTexCoord3s);
using PFNGLMULTITEXCOORD3SVPROC = decltype(&::glMultiTexCoord3sv);
using PFNGLMULTITEXCOORD4DPROC = decltype(&::glMultiTexCoord4d);
using PFNGLMULTITEXCOORD4DVPROC = decltype(&::glMultiTexCoord4dv);
using PFNGLMULTITEXCOORD4FPROC = decltype(&::glMultiTexCoord4f);
using PFNGLMULTITEXCOORD4FVPROC = decltype(&::glMultiTexCoord4fv);
using PFNGLMULTITEXCOORD4IPROC = decltype(&::glMultiTexCoord4i);
using PFNGLMULTITEXCOORD4IVPROC = decltype(&::glMultiTexCoord4iv);
using PFNGLMULTITEXCOORD4SPROC = decltype(&::glMultiTexCoord4s);
using PFNGLMULTITEXCOORD4SVPROC = decltype(&::glMultiTexCoord4sv);
using PFNGLLOADTRANSPOSEMATRIXFPROC = decltype(&::glLoadTransposeMatrixf);
using PFNGLLOADTRANSPOSEMATRIXDPROC = decltype(&::glLoadTransposeMatrixd);
using PFNGLMULTTRANSPOSEMATRIXFPROC = decltype(&::glMultTransposeMatrixf);
using PFNGLMULTTRANSPOSEMATRIXDPROC = decltype(&::glMultTransposeMatrixd);

using PFNGLADDSWAPHINTRECTWINPROC = void(APIENTRYP)(GLint x, GLint y, GLsizei width,
                                                    GLsizei height);
